#include "app/command_loop.h"

#include "calc/calc.h"
#include "data/data.h"
#include "fit/fit.h"
#include "params/params.h"
#include "console/ask.h"
#include "app/prompt.h"
#include "app/commands.h"

namespace velkor {

namespace {

constexpr std::string_view kCredit = "VELKOR DEVELOPMENT TEAM";
constexpr std::string_view kLeastSquaresCredit = "LEAST-SQUARES BY THE VELKOR DEVELOPMENT TEAM    ";
static_assert(kCredit.size() == 23 && kLeastSquaresCredit.size() == 48);

constexpr Layout kBanner{
    "/78('*')/3('*',TR76,'*'/),'*',TR29,'VELKOR V',F3.1,TR35,' *'/'*',TR76,'*'/'*',TR26,A23,TR26,' *'/"
    "'*',TR21,'LAST UPDATE  ',A20,TR22,'*'/'*',TR14,A48,TR13,' *'/3('*',TR76,'*'/),78('*')//"};
constexpr Layout kPrompt{"/A11,$"};
constexpr Layout kUnrecognised{"TR10,' ***Unrecognised command'/TR10,' ***Type HELP for a list of commands'/"};
constexpr Layout kHelp{"' The Following commands are available:'/(TR7,5(TR3,A6))"};
constexpr Layout kFfcon{"' CALL FFCONV'"};
constexpr Layout kConf{"' CALL CONLEV'"};
constexpr Layout kKerror{"' CALL KERROR'"};

// EXIT leaves the loop through this exception; nothing is printed or asked.
struct ExitRequested {};

void showHelp(RunState&, Console& c) {
  std::array<Item, 20> names{Item(""), "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};
  for (std::size_t i = 0; i < kCommands.size(); ++i) names[i] = Item(kCommands[i].name);
  c.writeItems(kHelp, names);
}
void exitRun(RunState&, Console&) { throw ExitRequested{}; }
void callFfconv(RunState&, Console& c) { c.write(kFfcon); }
void callConlev(RunState&, Console& c) { c.write(kConf); }
void callKerror(RunState&, Console& c) { c.write(kKerror); }

// Upper-cases a to z only; every other byte stays as typed.
char upper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

}  // namespace

// FIT, VDP and FCAL run the parameter entry themselves: FIT once per pass after
// its data and log checks, VDP after refusing linear mode, FCAL in its EoS mode.
constexpr bool kNeedsParameters = true;
const std::array<Command, 20> kCommands{{
    {"HELP  ", showHelp},
    {"EXIT  ", exitRun},
    {"READ  ", runRead},
    {"INPUT ", runInput},
    {"LOG   ", runLog},
    {"FIT   ", runFit},
    {"PCAL  ", runPcal, kNeedsParameters},
    {"VCAL  ", runVcal, kNeedsParameters},
    {"PVCAL ", runPvcal, kNeedsParameters},
    {"FFCAL ", runFfcal, kNeedsParameters},
    {"FFCON ", callFfconv},
    {"CONF  ", callConlev},
    {"ESD   ", runEsd},
    {"ERROR ", callKerror},
    {"VDP   ", runVdp},
    {"PARAM ", runParam},
    {"LIST  ", runList},
    {"KCAL  ", runKcal, kNeedsParameters},
    {"FCAL  ", runFcal},
    {"TEMP  ", runTemp},
}};

void runCommand(const Command& command, RunState& s, Console& c) {
  if (command.needsParameters && !parametersReady(s, c)) return;
  command.run(s, c);
}

const Command& commandOf(void (*run)(RunState&, Console&)) {
  for (const Command& command : kCommands) {
    if (command.run == run) return command;
  }
  static const Command kUnlisted{"      ", nullptr};
  return kUnlisted;
}

namespace {

// The end of the console input, or input that cannot be read: every file is
// flushed and closed (a failure of the log shown first), the message goes to
// standard error and the run ends with status 1.
int endOfInput(Console& console, std::ostream& err, std::string_view message) {
  console.closeLog();
  console.reportLogFailure();
  console.flush();
  err << message << '\n';
  err.flush();
  return 1;
}

// The banner and the command loop, up to EXIT (status 0) or the end of input
// (status 1). The log is closed on every way out and a failure of it shown.
int runCommands(RunState& state, Console& console, std::ostream& err) {
  console.write(kBanner, kProgramVersion, kCredit, kLastUpdate, kLeastSquaresCredit);
  try {
    for (;;) {
      FixedText<6> word = askText<6>(console, kPrompt, kMainTag);
      for (char& ch : word.chars) ch = upper(ch);
      const Command* found = nullptr;
      for (const Command& command : kCommands) {
        if (command.name == word.view()) {
          found = &command;
          break;
        }
      }
      if (found == nullptr) {
        console.write(kUnrecognised);
        continue;
      }
      runCommand(*found, state, console);
      console.reportLogFailure();
    }
  } catch (const ExitRequested&) {
    console.closeLog();
    console.reportLogFailure();
    console.flush();
    return 0;
  } catch (const EndOfInput&) {
    return endOfInput(console, err, "VELKOR: end of console input");
  } catch (const InputFailed&) {
    return endOfInput(console, err, "VELKOR: error reading console input");
  }
}

}  // namespace

int runSession(std::istream& in, std::ostream& out, std::ostream& err) {
  RunState state;
  Console console(in, out);
  try {
    return runCommands(state, console, err);
  } catch (const OutputFailed&) {
    // Nothing more can be shown: the log keeps what it has, the run ends.
    console.closeLog();
    err << "VELKOR: error writing standard output\n";
    err.flush();
    return 2;
  }
}

}  // namespace velkor
