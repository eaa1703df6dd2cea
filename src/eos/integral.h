// The refinement behind integralOfVolume (velkor/eos.h), for any integrand.
#pragma once

#include <functional>

#include "velkor/eos.h"

namespace velkor {

// volumeAt(p) is the integrand; the value at zero pressure is v0 itself.
VolumeIntegral integrateVolume(double p, double v0, const std::function<double(double)>& volumeAt);

}  // namespace velkor
