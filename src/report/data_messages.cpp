/*
 * Chooses the message for a data file's error code and writes it to a sink; dataFileMessage runs
 * the same writers on a TextSink and returns its console text.
 */
#include "report/data_messages.h"

#include "text/message.h"
#include "velkor/report.h"

namespace velkor {

namespace {

constexpr Layout kOpenError{"/A11,'ERROR OPENING FILE ',A30/TR11,'TRY AGAIN OR TYPE \"EXIT\"'"};
constexpr Layout kHeaderError{"'  ******ERROR READING FILE HEADER'"};
constexpr Layout kBadLine{"A11,' *****ERROR READING DATAFILE AT LINE: ',I3/TR11,' *****PROGRAM EXECUTION HALTED'"};
constexpr Layout kTooMany{"A11,' ****ERROR - NUMBER OF DATA EXCEEDS ARRAY DIMENSIONS'"};
constexpr Layout kEmptyFile{"'*****ERROR:  FILE IS EMPTY'"};

}  // namespace

void writeOpenError(Sink& sink, std::string_view tag, std::string_view name) { sink.write(kOpenError, tag, name); }

void writeRefusal(Sink& sink, std::string_view tag, const DataFile& file) {
  switch (file.error) {
    case DataFileError::kHeader: sink.write(kHeaderError); break;
    // This refusal and the next name their destination, while the header and empty-file ones take
    // the sink's default.
    case DataFileError::kBadLine: sink.write(To::kLogThenConsole, kBadLine, tag, file.line); break;
    case DataFileError::kTooMany: sink.write(To::kLogThenConsole, kTooMany, tag); break;
    case DataFileError::kEmpty: sink.write(kEmptyFile); break;
    case DataFileError::kNone:
    case DataFileError::kCannotOpen: break;
  }
}

std::string dataFileMessage(const DataFile& file) {
  TextSink sink;
  // Caught first because writeRefusal writes nothing for kCannotOpen; kNone goes through it and
  // leaves the console text empty.
  if (file.error == DataFileError::kCannotOpen) {
    writeOpenError(sink, "", "");
  } else {
    writeRefusal(sink, "", file);
  }
  return messageLines(sink.console);
}

}  // namespace velkor
