/*
 * Turns the result of a fit into its report. The table of every cycle is written first, so it is
 * in the log even when the fit stopped; then a stopped fit gets its message and the report ends. A
 * completed one continues with the final table, the residuals, the statistics and, with two or
 * more refined parameters, the matrices. The cycle tables and the final table share one row writer
 * and differ in destination and in how they treat a huge ESD.
 */
#include "report/fit_report.h"

#include "report/report_tables.h"
#include "velkor/families.h"
#include "velkor/report.h"

namespace velkor {

namespace {

constexpr Layout kCycleHeading{
    "/'   RESULTS FROM CYCLE ',I2/' PARA REF',TR9,' NEW',TR12,'SHIFT',TR12,'E.S.D. ',TR6,'SHIFT/ERROR'"};
// Same columns as an ordinary row, but a text stands in place of the ESD, so this layout takes one
// value fewer.
constexpr Layout kTooLargeRow{"TR1,A5,TR3,I1,TR1,2(TR5,F10.5,TR2),'      TOO LARGE  ',F15.6"};
constexpr Layout kReferenceTemperature{"'  REFERENCE TEMPERATURE =',F7.2"};

constexpr Layout kSigmaError{
    "/' ***** ERROR IN DATAFILE: SIGMA FOR DATA POINT ',I3,' IS TOO SMALL OR ZERO'/"
    "' ***** LEAST-SQUARES CANNOT BE EXECUTED'"};
constexpr Layout kTooFewData{
    "/' ***** TOO FEW DATA FOR THE NUMBER OF REFINED PARAMETERS'/' ***** LEAST-SQUARES CANNOT BE EXECUTED'"};
constexpr Layout kDiverged{
    "/' ***** REFINEMENT DIVERGED IN CYCLE ',I2,': V0 OR K0 NOT POSITIVE OR NOT A NUMBER'/"
    "' ***** TRY OTHER STARTING VALUES'"};
constexpr Layout kNegativeSquareRoot{"TR1,'NEGATIVE SQUARE ROOT'"};
constexpr Layout kZeroDiagonal{"TR1,'ZERO DIAGONAL ELEMENT'"};
constexpr Layout kCholeskiError{"' ****ERROR FROM SUBROUTINE CHOLESKI '"};

// The rows of one parameter table, one per shown parameter, in parameter order.
// The cycle tables print a huge ESD as TOO LARGE; the final table never does.
template <class Write>
void writeParameterRows(const FitResult& o, bool edgeLabel, const CycleTable& table, bool allowTooLarge, Write write) {
  // The caller's write decides the destination, so this loop serves both kinds of table.
  // Parameters can be shown without being refined; these print 0 in the REF column.
  for (int i = 0; i < kParamCount; ++i) {
    if (!o.shown[i]) continue;
    // The display scale is applied here, once per parameter, so the rows below print the values of
    // r as they are.
    const ShownRow r = shownRow(o, table, i, kDisplayScale[i]);
    const std::string_view label = parameterLabel(i, edgeLabel);
    const int refined = o.refined[i] ? 1 : 0;
    if (allowTooLarge && r.tooLarge) {
      write(kTooLargeRow, label, refined, r.value, r.shift, r.ratio);
    } else {
      write(kParameterRow, label, refined, r.value, r.shift, r.esd, r.ratio);
    }
  }
}

void writeCycleTables(Sink& sink, const FitResult& o, bool edgeLabel) {
  for (int cycle = 1; cycle <= o.cycles; ++cycle) {
    // Cycles count from 1 and tables from 0, so cycle 1 reads tables[0]; a fit stopped before its
    // first cycle writes no table.
    const CycleTable& table = o.tables[cycle - 1];
    sink.write(To::kLog, kCycleHeading, cycle);
    sink.section("cycle");
    writeParameterRows(o, edgeLabel, table, true,
                       [&sink](const Layout& l, const auto&... items) { sink.write(To::kLog, l, items...); });
    sink.section({});
    sink.write(To::kLog, scaleNote(table.rescaled));
  }
}

}  // namespace

const Layout& scaleNote(bool rescaled) { return rescaled ? kRescaledNote : kNotRescaledNote; }

void writeErrorStop(Sink& sink, const Refinement& o) {
  switch (o.end) {
    case FitEnd::kSigmaError:
      // Weights from sigma P alone report to the log first, effective variances to the console first.
      if (o.sigmaFromPressureOnly) {
        sink.write(To::kLogThenConsole, kSigmaError, o.sigmaDatum);
      } else {
        sink.write(To::kConsoleThenLog, kSigmaError, o.sigmaDatum);
      }
      break;
    case FitEnd::kCholeskiError:
      // Any status other than a zero diagonal is reported as a negative square root.
      sink.write(o.choleski == CholeskiStatus::kZeroDiagonal ? kZeroDiagonal : kNegativeSquareRoot);
      sink.write(kCholeskiError);
      break;
    case FitEnd::kTooFewData:
      sink.write(To::kConsoleThenLog, kTooFewData);
      break;
    case FitEnd::kDiverged:
      sink.write(To::kConsoleThenLog, kDiverged, o.cycles);  // after the diverged cycle's table
      break;
    // Other ends, a cancelled fit among them, have no message here and write nothing.
    default:
      break;
  }
}

void writeFitReport(Sink& sink, std::span<const DataPoint> data, const FitResult& o, bool edgeLabel) {
  writeCycleTables(sink, o, edgeLabel);
  if (!o.completed()) {
    writeErrorStop(sink, o);
    return;
  }
  // Running out of cycles is a warning and not a stop: the report goes on with the values of the
  // last cycle.
  if (o.end == FitEnd::kNotConverged) sink.write(To::kConsoleThenLog, kNoConvergence, kMaxCycles);

  const CycleTable& last = o.last();
  sink.write(kFinalHeading);
  sink.section("final");
  writeParameterRows(o, edgeLabel, last, false, [&sink](const Layout& l, const auto&... items) { sink.write(l, items...); });
  sink.section({});
  // The reference temperature has a meaning only for a thermal EoS, whose thermal parameters refer
  // to it.
  if (o.eos.thermal) sink.write(To::kConsoleThenLog, kReferenceTemperature, o.eos.tref);
  sink.write(scaleNote(last.rescaled));
  sink.pause(kFitPause);

  writeResidualTable(sink, data, o);
  writeStatistics(sink, o);
  // The matrix is scaled as the last cycle's ESDs were: its weighted
  // chi-squared is the one of these statistics.
  if (o.n > 1) writeMatrices(sink, o, edgeLabel);
}

}  // namespace velkor
