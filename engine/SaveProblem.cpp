#include "engine/SaveProblem.h"

#include <algorithm>
#include <cerrno>

namespace engine {

void SaveProblem::set(const std::string& reason) {
    const std::string text = reason.empty() ? std::string() : _prefix + reason;
    if (text != _text) {
        _text = text;
        _told = text.empty();
    }
}

void SaveProblem::tell(const std::function<void(const std::string&)>& hook) {
    if (!_told && hook) {
        _told = true;
        hook(_text);
    }
}

bool SaveProblem::failed(const std::string& reason) {
    const bool first = _failedSaves == 0;
    ++_failedSaves;
    set(reason);
    return first;
}

void SaveProblem::backOff(float now) {
    _retryAt = now + _retryPause;
    _retryPause = std::min(_retryPause * 2, LONGEST_RETRY_PAUSE);
}

bool SaveProblem::cleared() {
    const bool wasFailing = _failedSaves > 0;
    _failedSaves = 0;
    _retryAt = 0;
    _retryPause = FIRST_RETRY_PAUSE;
    set({});
    return wasFailing;
}

std::string SaveProblem::reasonFor(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return "disk full";
    case EROFS:
        return "the disk is read-only";
    case EACCES:
    case EPERM:
        return "no permission to write";
    case EIO:
        return "disk error";
    default:
        return "write error";
    }
}

}  // namespace engine
