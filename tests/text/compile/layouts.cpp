// Compiled by the layout compile check: a malformed layout literal must stop the
// build, the same literal well-formed must compile.
#include "text/layout.h"

#ifdef VELKOR_MALFORMED
constexpr velkor::Layout kPrompt{"/A11,' INPUT PRESSURE (-1 TO EXIT): ,$"};  // literal never closed
#else
constexpr velkor::Layout kPrompt{"/A11,' INPUT PRESSURE (-1 TO EXIT): ',$"};
#endif

int main() { return kPrompt.size() > 0 ? 0 : 1; }
