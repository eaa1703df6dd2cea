// What a file of answers to the console program holds where it meets a fit:
// a line for every pause of FIT's report (reportPauses, velkor/report.h), and
// the real numbers of the parameter entry written as the console's real
// prompts read them. For the doors that write such files (velkor-data's
// sessions).
//
// Contract: pure, never throws.
#pragma once

#include <string>

namespace velkor {

// x as typed at the console's real prompts, which read the first 10
// characters of an answer (F10.0): the shortest text that reads back as x
// where it fits in 10 characters, else x rounded to the most significant
// digits that fit; in plain notation ("124.362212", "-0.5", "1500000",
// "0.00000012") where that fits, else with an exponent ("1.61684e11",
// "1.2e-11"). Not-a-number and infinity, which no prompt reads, are
// "NaN", "Infinity" and "-Infinity".
std::string realAnswer(double x);

}  // namespace velkor
