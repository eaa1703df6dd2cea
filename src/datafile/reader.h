// The data-file reader behind readDataFile (velkor/data.h), on an open stream,
// and the one rule by which READ opens a data file.
#pragma once

#include <fstream>
#include <streambuf>
#include <string>

#include "velkor/data.h"

namespace velkor {

DataFile readDataStream(std::streambuf* in);

// The working values of a point from the quantities as read (setReadValue):
// pressures and the sigmas of P and T are read into them, temperatures are
// taken as read until settleTemperatures decides; volumes as read, or the
// cubes of the cell edges with sigma(V) = 3 a^2 sigma(a) formed by
// linearVolumeConvert.
void formWorkingValues(DataPoint& p, bool linear);

// Only an existing regular file is opened: a folder, a device or a pipe is
// refused like a missing file (reading a pipe or a device could block forever).
bool openDataFile(const std::string& name, std::ifstream& file);

}  // namespace velkor
