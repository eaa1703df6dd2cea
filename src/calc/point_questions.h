// The questions that KCAL, FCAL and PCAL share: from P or from V, and a volume
// (or cell edge) or a pressure where an empty line leaves. One literal each.
#pragma once

#include <string_view>

#include "text/layout.h"

namespace velkor {

inline constexpr Layout kAskFromPOrV{"/A11,' CALCULATION FROM P OR V (X TO eXit)? ',$"};
// The item is the quantity's label, 9 characters (volumeLabel, report/evaluations.h).
inline constexpr Layout kAskVolumeOrBlank{"/A11,' INPUT ',A9,' (<cr> TO EXIT) :',$"};
inline constexpr Layout kAskPressureOrBlank{"/A11,' INPUT PRESSURE (<cr> TO EXIT) :',$"};

}  // namespace velkor
