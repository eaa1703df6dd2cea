// VELKOR's engine: equations of state of solids, their least-squares fits to
// P-V(-T) data, and the console program's texts of the results. One include
// for all of it; each header states its own contract.
//
//   velkor/eos.h       the EoS as a value; P, V, K, K', K'', f, F, the integral
//                      of V dP, derivatives and propagated uncertainties
//   velkor/families.h  the families and parameters as the doors name and show them
//   velkor/data.h      data points and the data-file format READ reads
//   velkor/fit.h       the weighted least-squares refinement and its result
//   velkor/report.h    the fit report, log and stop messages, READ's refusals and the
//                      evaluations' answers as the console writes them, as texts
//                      and as cells (each value with its field's text)
//   velkor/tables.h    the P-V-K and f-F tables as the console writes them
//   velkor/start.h     starting values of a fit chosen from the data
//   velkor/isotherms.h the isotherms of P-V-T data
//   velkor/compare.h   every EoS fitted to one data set, with the tests that
//                      choose the order and set the families side by side
//   velkor/distributions.h  the F, chi-squared and runs distributions they use
//   velkor/confidence.h     the levels of a fit's joint confidence ellipses
//   velkor/energy.h         the E(V) of every EoS and its derivatives, starting
//                           values from E-V data, energy units, the Delta,
//                           epsilon and nu of two E(V) curves
//   velkor/energy_fit.h     the least-squares fit of an E(V) to E-V data
//   velkor/energy_compare.h every E(V) fitted to one E-V data set, judged as
//                           velkor/compare.h judges P-V fits
//   velkor/energy_report.h  the report of an E-V fit in the console's layouts,
//                           as a text and as cells
#pragma once

#include "velkor/answers.h"
#include "velkor/batch.h"
#include "velkor/columns.h"
#include "velkor/compare.h"
#include "velkor/confidence.h"
#include "velkor/data.h"
#include "velkor/distributions.h"
#include "velkor/energy.h"
#include "velkor/energy_columns.h"
#include "velkor/energy_compare.h"
#include "velkor/energy_fit.h"
#include "velkor/energy_report.h"
#include "velkor/eos.h"
#include "velkor/families.h"
#include "velkor/fit.h"
#include "velkor/isotherms.h"
#include "velkor/report.h"
#include "velkor/start.h"
#include "velkor/strain_points.h"
#include "velkor/tables.h"
