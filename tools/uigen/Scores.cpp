#include "tools/uigen/Sheets.h"

namespace uigen {

void drawScores(Output& out) {
    (void)out;
}

}  // namespace uigen
