#include "tools/uigen/Sheets.h"

namespace uigen {

void drawCredits(Output& out) {
    (void)out;
}

}  // namespace uigen
