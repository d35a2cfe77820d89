/*
 * Turns the command line's words into a CBatchOptions, a request for help or the version, or a
 * refusal with its reason. Two tables keyed by option name hold the handlers that convert a value
 * and store it; Parse walks the arguments through them and then checks which options may go
 * together. A converter that cannot use its text throws through Refuse, and Parse catches that, so
 * callers see only the returned kind and problem. Help and refusals take the algorithm and
 * verification names from the tables the parser matches against, so their wording follows those
 * tables.
 */
#include "batch/BatchOptions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "batch/PicturePainter.h"
#include "engine/training/Algorithms.h"
#include "platform/NumberConversion.h"
#include "results/VerificationKinds.h"

namespace quorvane {

namespace {

// The names of the algorithms' rows, in list order.
std::vector<std::string> ScriptNames() {
  std::vector<std::string> names;
  // The order matters: Choice returns a position in this list, and that position is stored as the
  // algorithm's index.
  for (const CAlgorithm& algorithm : Algorithms()) names.push_back(algorithm.scriptName);
  return names;
}

// "  --algorithm sogm|isom|..." with its explanation in the help's second column.
std::string AlgorithmHelpLine() {
  std::string line = "  --algorithm ";
  // The line ends in a blank only before the first name, so just that name goes without a bar:
  // names a and b give "--algorithm a|b".
  for (const std::string& name : ScriptNames()) line += (line.back() == ' ' ? "" : "|") + name;
  // Pads the names to 44 characters, where the explanation starts. A longer list still gets one
  // blank: 50 characters become 51, so names and explanation never run together.
  line.resize(std::max<std::size_t>(line.size() + 1, 44), ' ');
  return line + "the algorithms in list order; default " + ScriptNames().front() + "\n";
}

// How --verify names a verification kind: its name and, for a file or a grid, what follows the
// "=" (for a grid its fields, or "..." in short).
std::string VerifyForm(const CVerificationKind& kind, bool inShort) {
  // Training patterns take no argument, so that case leaves the switch and ends in the bare name.
  switch (kind.sample) {
    case VerifySample::TrainingPatterns:
      break;
    case VerifySample::TestingFile:
      return kind.scriptName + std::string("=FILE");
    case VerifySample::Grid:
      return kind.scriptName + std::string("=") + (inShort ? "..." : kind.grid.fields);
  }
  return kind.scriptName;
}

// "  --verify training | testing=FILE | ...": every kind in the table's order.
std::string VerifyHelpLine() {
  std::string line = "  --verify";
  // The first kind follows a plain blank; the bar is set only after it, so the list neither starts
  // nor ends with one.
  const char* separator = " ";
  for (const CVerificationKind& kind : VerificationKinds()) {
    line += separator + VerifyForm(kind, false);
    separator = " | ";
  }
  return line + "\n";
}

// The help is kept in two halves because the --verify line between them is built from the table at
// run time.
const char* const kOptionsHelpBeforeVerify =
    "  --type classification|approximation       the Data Set Information choice; default "
    "classification\n"
    "  --units H                                 Number of RBF Units; default 1\n"
    "  --params FILE                             Load From File instead of drawing the network\n"
    "  --in-weights V | LO:HI                    \"Fixed as\" V or \"Randomly Selected Between\" "
    "LO and HI; default 1\n"
    "  --out-weights V | LO:HI                   likewise; default 1\n"
    "  --widths V | LO:HI                        likewise; default 1\n"
    "  --centers range|inputs|unique             the three center modes; default unique\n"
    "  --learning-constant X  --momentum X       defaults 0.001 and 0.5\n"
    "  --max-units K                             Error Correction budget; default 5\n"
    "  --iterations N  --desired-error E  --trials T   defaults as the window sets them per "
    "algorithm\n"
    "  --seed S                                  draw the networks from seed S and a count of "
    "the draws (reproducible runs); default the tick count\n"
    "  --save-results                            write the results file\n";
const char* const kOptionsHelpAfterVerify =
    "  --online-extra K [--online-data FILE]     after an errcor run, continue online with K "
    "extra units and optional new data\n"
    "  --output-folder DIR                       where result and output files go; default the "
    "current directory\n"
    "  --plots DIR                               write the plots as iterations.png, summary.png "
    "and, for two-input classification, map.png\n"
    "  --validation FILE                         a validation set (a data file of DATA's inputs), "
    "evaluated after every iteration, or every unit for errcor\n"
    "  --validation-fraction F                   hold out the share F (0 < F < 1) of DATA as "
    "the validation set, drawn with the seed\n"
    "  --patience K                              end a trial after K iterations, or errcor's "
    "growth after K units, without a new lowest validation error\n"
    "  --keep best|last                          end with the network of the lowest validation "
    "error (or, without validation, the trial or unit of the lowest error) or the last one; "
    "default best with a validation set, else last\n"
    "  --weight-decay A                          add A times the sum of the squared output "
    "weights (bias excluded) to what the steps minimise; default 0\n"
    "  --save-network FILE                       write the network the run ends with as a "
    "parameter file\n"
    "  --recover-singular                        on a singular matrix raise the damping and "
    "retry; a trial that stays singular, or finds no finite error, ends after its last whole "
    "iteration, or is dropped without one, and the run goes on, failing only when every trial "
    "was dropped\n"
    "  --checkpoint FILE                         keep the run's whole state in FILE at every "
    "trial or unit end and on a stop signal\n"
    "  --checkpoint-every N                      and after every N iterations as well\n"
    "  --resume FILE                             continue the run a checkpoint kept; give the "
    "command it was started with\n"
    "  --grid SETTINGS.csv --task N              run row N (from 1, under the header) of a table "
    "whose header names options and whose cells are their values; an empty cell leaves its "
    "option out, a flag's cell is yes or no\n"
    "  --summary FILE.csv                        with --grid: add one line of the row's settings "
    "and the run's outcome to FILE.csv, under a lock, so tasks at once never mix lines\n"
    "  --quiet\n"
    "  --help | --version                        this list, or the program's version\n";

}  // namespace

std::string BatchHelp() {
  return "quorvane-batch DATA [options]\n" + AlgorithmHelpLine() + kOptionsHelpBeforeVerify +
         VerifyHelpLine() + kOptionsHelpAfterVerify;
}

// The line break belongs to the text; the session cuts it off before it puts the version into a
// checkpoint.
std::string BatchVersion() { return std::string("quorvane-batch ") + QUORVANE_VERSION + "\n"; }

const char* const kBatchUsageLine =
    "usage: quorvane-batch DATA [options]; quorvane-batch --help lists the options";

namespace {

// A refusal of the command line; thrown inside the parser only.
struct CUnusable {
  std::string problem;
};

// Being noreturn lets Choice and VerifyOption end in a refusal without a return value. The
// option's name comes first, so a problem reads like: --units: "x" is not a whole number.
[[noreturn]] void Refuse(const std::string& option, const std::string& what) {
  throw CUnusable{option + ": " + what};
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::uint32_t WholeNumber(const std::string& option, const std::string& text) {
  std::uint32_t value = 0;
  if (!ParseUnsignedField(text, value))
    Refuse(option, Quoted(text) + " is not a whole number from 0 to 4294967295");
  return value;
}

std::uint32_t PositiveWholeNumber(const std::string& option, const std::string& text) {
  const std::uint32_t value = WholeNumber(option, text);
  // Text that is no number at all was already refused by WholeNumber, so only a plain 0 gets this
  // message with its range from 1.
  if (value == 0) Refuse(option, Quoted(text) + " is not a whole number from 1 to 4294967295");
  return value;
}

double Number(const std::string& option, const std::string& text) {
  double value = 0.0;
  // No range or finiteness is asked here, unlike in Fraction and Decay; whatever ParseDoubleField
  // converts is taken.
  if (!ParseDoubleField(text, value)) Refuse(option, Quoted(text) + " is not a number");
  return value;
}

// The fields that the window's dialogs take as typed (Online Training's and the grids'),
// checked to convert as those fields convert them.
const std::string& WholeNumberText(const std::string& option, const std::string& text) {
  // Called only for its refusal: the number is dropped and the text goes on as typed. The returned
  // reference is the caller's own string and lives no longer than that.
  WholeNumber(option, text);
  return text;
}

const std::string& NumberText(const std::string& option, const std::string& text) {
  Number(option, text);
  return text;
}

double Fraction(const std::string& option, const std::string& text) {
  double value = 0.0;
  // The range test is negated as a whole so that a NaN, which fails every comparison, is refused
  // as well.
  if (!ParseDoubleField(text, value) || !(value > 0.0 && value < 1.0))
    Refuse(option, Quoted(text) + " is not a number between 0 and 1 (both excluded)");
  return value;
}

double Decay(const std::string& option, const std::string& text) {
  double value = 0.0;
  // A NaN would pass the test for being below 0, so finiteness is asked separately.
  if (!ParseDoubleField(text, value) || !std::isfinite(value) || value < 0.0)
    Refuse(option, Quoted(text) + " is not a finite number of 0 or more");
  return value;
}

std::vector<std::string> SplitAtColons(const std::string& text) {
  // Starting with one empty part gives one part more than there are colons: "1:" yields "1" and
  // "", and an empty text yields a single empty part.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ':')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// "V" sets the row's "Fixed as" value, "LO:HI" its "Randomly Selected Between" bounds; the
// row's other values keep their defaults, as in a dialog where only those edits were typed.
CDrawRowSetup DrawRow(const std::string& option, const std::string& text) {
  // The number of parts picks the mode: "0.5" gives mode 1 with fixed 0.5, "-1:1" gives mode 0
  // with low -1 and high 1, and "1:2:3" is refused.
  const std::vector<std::string> parts = SplitAtColons(text);
  CDrawRowSetup row;
  if (parts.size() == 1) {
    row.mode = 1;
    row.fixed = Number(option, parts[0]);
  } else if (parts.size() == 2) {
    row.mode = 0;
    row.low = Number(option, parts[0]);
    row.high = Number(option, parts[1]);
  } else {
    Refuse(option, Quoted(text) + " is neither V nor LO:HI");
  }
  return row;
}

// Returns the position of an exact, case-sensitive match. That position is what the callers store,
// so the order of the names is part of the meaning: reordering them changes the setting a word
// selects.
int Choice(const std::string& option, const std::string& text,
           const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == text) return static_cast<int>(i);
  // Reached only without a match; the names are joined as "best|last" for the message.
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : "|") + name;
  Refuse(option, Quoted(text) + " is not one of " + list);
}

// The fields of a grid kind's text after its "NAME=": pairs of bounds, each followed by a
// point count, one of each per input.
std::vector<std::string> GridFields(const std::string& text, const CVerificationKind& kind) {
  // The caller has already found "NAME=" at the start of the text, which makes the substr below
  // valid.
  const std::string name = kind.scriptName + std::string("=");
  // A grid of two inputs needs six parts, so 0:1:10:0:1:10 passes, while 0:1:10 is refused with
  // the full form.
  const std::vector<std::string> parts = SplitAtColons(text.substr(name.size()));
  if (parts.size() != std::size_t{3} * kind.grid.inputs)
    Refuse("--verify", Quoted(text) + " is not " + VerifyForm(kind, false));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Positions 2, 5 and so on hold the point counts and must be whole numbers; the two before
    // each are bounds and may be any number.
    if (i % 3 == 2)
      WholeNumberText("--verify", parts[i]);
    else
      NumberText("--verify", parts[i]);
  }
  return parts;
}

// Tries the kinds in table order and returns at the first that fits. The kind's position is
// stored, and the session later looks the row up by it, so both must use the same table.
CVerifyOption VerifyOption(const std::string& text) {
  const std::span<const CVerificationKind> kinds = VerificationKinds();
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const CVerificationKind& kind = kinds[k];
    const std::string name = kind.scriptName;
    // A search that may start only at position 0 is a prefix test. The "=" is part of it, so a
    // name that merely begins another name does not match.
    const bool named = text.rfind(name + "=", 0) == 0;
    CVerifyOption verify;
    verify.kind = static_cast<int>(k);
    switch (kind.sample) {
      case VerifySample::TrainingPatterns:
        if (text == name) return verify;
        break;
      case VerifySample::TestingFile:
        // "testing=" with nothing behind the sign does not count as a file; it runs on to the
        // refusal below.
        if (named && text.size() > name.size() + 1) {
          verify.testingFile = text.substr(name.size() + 1);
          return verify;
        }
        break;
      case VerifySample::Grid:
        if (named) {
          // A grid with bad fields is refused from inside this call, with a message about its own
          // form, and no other kind is tried.
          verify.grid = GridFields(text, kind);
          return verify;
        }
        break;
    }
  }
  // "training, testing=FILE, 1d=... or 2d=...".
  std::string forms;
  // Puts commas between the forms and "or" before the last: four kinds read "a, b, c or d".
  // Testing k == 0 first keeps a single kind free of both.
  for (std::size_t k = 0; k < kinds.size(); ++k)
    forms += (k == 0 ? "" : k + 1 == kinds.size() ? " or " : ", ") + VerifyForm(kinds[k], true);
  Refuse("--verify", Quoted(text) + " is not " + forms);
}

using ValueHandler =
    std::function<void(CBatchOptions&, const std::string& option, const std::string& value)>;

// The one table of options that take a value, read by both Parse and BatchOptionForm, so a new
// entry is known to both. Handlers assign what they convert, so an option given twice keeps its
// last value. A new option that depends on others also needs a rule in CheckCombinations or
// CheckSweep.
const std::map<std::string, ValueHandler>& ValueOptions() {
  using O = CBatchOptions;
  using S = const std::string&;
  // Built at the first call and kept, so the iterators and references that Parse uses stay valid.
  static const std::map<std::string, ValueHandler> options = {
      {"--algorithm", [](O& o, S n, S v) { o.setup.algorithm = Choice(n, v, ScriptNames()); }},
      {"--type",
       [](O& o, S n, S v) {
         // The list order gives the numbers of dataType: classification is 0, approximation 1.
         o.dataType = Choice(n, v, {"classification", "approximation"});
       }},
      {"--units", [](O& o, S n, S v) { o.setup.network.units = WholeNumber(n, v); }},
      {"--params",
       [](O& o, S, S v) {
         // The name is kept for the file choice that Initialize answers, and fromFile tells the
         // setup to load rather than draw; one without the other would not load the network.
         o.paramsFile = v;
         o.setup.network.fromFile = 1;
       }},
      {"--in-weights", [](O& o, S n, S v) { o.setup.network.rows[0] = DrawRow(n, v); }},
      {"--out-weights", [](O& o, S n, S v) { o.setup.network.rows[1] = DrawRow(n, v); }},
      {"--widths", [](O& o, S n, S v) { o.setup.network.rows[2] = DrawRow(n, v); }},
      {"--centers",
       [](O& o, S n, S v) {
         // Stored as a position: range 0, inputs 1, unique 2.
         o.setup.network.centerMode = Choice(n, v, {"range", "inputs", "unique"});
       }},
      {"--learning-constant", [](O& o, S n, S v) { o.setup.learningConst = Number(n, v); }},
      {"--momentum", [](O& o, S n, S v) { o.setup.momentum = Number(n, v); }},
      {"--max-units", [](O& o, S n, S v) { o.setup.maxUnits = PositiveWholeNumber(n, v); }},
      {"--iterations", [](O& o, S n, S v) { o.setup.iterations = WholeNumber(n, v); }},
      {"--desired-error", [](O& o, S n, S v) { o.setup.desiredError = Number(n, v); }},
      {"--trials", [](O& o, S n, S v) { o.setup.trials = PositiveWholeNumber(n, v); }},
      {"--seed", [](O& o, S n, S v) { o.setup.seed = WholeNumber(n, v); }},
      {"--verify", [](O& o, S, S v) { o.verify = VerifyOption(v); }},
      {"--online-extra", [](O& o, S n, S v) { o.onlineExtra = WholeNumberText(n, v); }},
      {"--online-data", [](O& o, S, S v) { o.onlineData = v; }},
      {"--output-folder", [](O& o, S, S v) { o.outputFolder = v; }},
      {"--validation", [](O& o, S, S v) { o.validationFile = v; }},
      {"--validation-fraction",
       [](O& o, S n, S v) { o.setup.generalisation.validationFraction = Fraction(n, v); }},
      {"--patience",
       [](O& o, S n, S v) { o.setup.generalisation.patience = PositiveWholeNumber(n, v); }},
      {"--keep",
       [](O& o, S n, S v) {
         // The setting is a yes or no here: best, at position 0, gives true and last gives false.
         o.setup.generalisation.keepBest = Choice(n, v, {"best", "last"}) == 0;
       }},
      {"--weight-decay", [](O& o, S n, S v) { o.setup.generalisation.weightDecay = Decay(n, v); }},
      {"--save-network", [](O& o, S, S v) { o.saveNetwork = v; }},
      {"--checkpoint", [](O& o, S, S v) { o.checkpointFile = v; }},
      {"--checkpoint-every", [](O& o, S n, S v) { o.checkpointEvery = PositiveWholeNumber(n, v); }},
      {"--resume", [](O& o, S, S v) { o.resumeFile = v; }},
      {"--grid", [](O& o, S, S v) { o.gridFile = v; }},
      {"--task", [](O& o, S n, S v) { o.task = WholeNumber(n, v); }},
      {"--summary", [](O& o, S, S v) { o.summaryFile = v; }},
      {"--plots",
       [](O& o, S n, S v) {
         // Asked while parsing, so a program that cannot paint refuses at once and not after a
         // long training.
         if (!PicturesCanBePainted())
           Refuse(n, "this quorvane-batch was built without Qt, which paints the pictures");
         o.plotsFolder = v;
       }},
  };
  return options;
}

using FlagHandler = std::function<void(CBatchOptions&)>;

// Options that stand alone. --help and --version are not among them, since Parse answers those two
// before it looks here.
const std::map<std::string, FlagHandler>& FlagOptions() {
  static const std::map<std::string, FlagHandler> options = {
      {"--save-results", [](CBatchOptions& o) { o.saveResults = true; }},
      {"--quiet", [](CBatchOptions& o) { o.quiet = true; }},
      {"--recover-singular", [](CBatchOptions& o) { o.setup.recoverSingular = true; }},
  };
  return options;
}

// Options the chosen algorithm's dialogs have no field for are refused rather than ignored,
// so a script never believes it ran with a setting that the window never saw.
void CheckCombinations(const CBatchOptions& o) {
  // Decided by the algorithm's property and not by its name, although the messages name errcor.
  const bool errcor = AlgorithmAt(o.setup.algorithm).growsNetwork;
  // The options that describe a drawn network; with --params the network comes from the file and
  // they would have no effect.
  const bool drawn = o.Given("--units") || o.Given("--in-weights") || o.Given("--out-weights") ||
                     o.Given("--widths") || o.Given("--centers");
  if (errcor) {
    for (const char* name : {"--units", "--params", "--in-weights", "--out-weights", "--widths",
                             "--centers", "--learning-constant", "--momentum", "--trials"})
      if (o.Given(name)) Refuse(name, "does not apply to --algorithm errcor");
  } else {
    if (o.Given("--max-units")) Refuse("--max-units", "applies to --algorithm errcor only");
    if (o.onlineExtra) Refuse("--online-extra", "applies to --algorithm errcor only");
  }
  // Only matters to the other algorithms: for errcor the loop above has already refused --params.
  if (o.paramsFile && drawn)
    Refuse("--params", "takes the whole network from the file; drop the drawing options");
  if (o.onlineData && !o.onlineExtra) Refuse("--online-data", "needs --online-extra");
  // The fraction is a plain number in the setup, so whether it was asked for is read from the
  // given names.
  const bool fraction = o.Given("--validation-fraction");
  if (o.validationFile && fraction)
    Refuse("--validation-fraction", "gives a second validation set; drop it or --validation");
  if (o.Given("--patience") && !o.validationFile && !fraction)
    Refuse("--patience", "needs --validation or --validation-fraction");
  if (o.Given("--checkpoint-every") && !o.checkpointFile)
    Refuse("--checkpoint-every", "needs --checkpoint");
  // Online Training's second run and its new data are not kept.
  if ((o.checkpointFile || o.resumeFile) && o.onlineExtra)
    Refuse(o.checkpointFile ? "--checkpoint" : "--resume", "does not apply to --online-extra");
}

// These rules hold for the command line alone as well as for one joined with its row, so Parse
// applies them in both passes.
void CheckSweep(const CBatchOptions& o) {
  if (o.gridFile && !o.task) Refuse("--grid", "needs --task N, the row to run");
  if (o.task && !o.gridFile) Refuse("--task", "needs --grid SETTINGS.csv");
  if (o.summaryFile && !o.gridFile) Refuse("--summary", "needs --grid SETTINGS.csv");
}

// With rowJoined false, a command line of a sweep is checked without the combinations, which
// the row's options may still complete.
CParsedCommandLine Parse(const std::vector<std::string>& args, bool rowJoined) {
  // The kind starts as Run and changes only for help, version or a refusal.
  CParsedCommandLine parsed;
  CBatchOptions& o = parsed.options;
  bool haveData = false;
  // A refusal leaves the loop at once, so the problem reported is the first one met, reading from
  // left to right.
  try {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& arg = args[i];
      if (arg == "--help" || arg == "--version") {
        parsed.kind =
            arg == "--help" ? CParsedCommandLine::Kind::Help : CParsedCommandLine::Kind::Version;
        // Returns before DATA is asked for, so --help works alone. Arguments after it are not
        // read, but an unusable one before it is still refused.
        return parsed;
      }
      if (auto flag = FlagOptions().find(arg); flag != FlagOptions().end()) {
        // Flags are matched as whole words and take nothing from the next argument.
        flag->second(o);
        o.given.insert(arg);
      } else if (auto it = ValueOptions().find(arg); it != ValueOptions().end()) {
        if (i + 1 >= args.size()) Refuse(arg, "needs a value");
        // Steps past the value as it takes it. The value is not checked for a leading dash, which
        // lets "--in-weights -1:1" through; "--units --help" is refused because "--help" is no
        // number.
        it->second(o, arg, args[++i]);
        // Recorded by name for the combination checks, which cannot tell a default from a typed
        // value otherwise.
        o.given.insert(arg);
      } else if (arg.size() > 1 && arg[0] == '-') {
        // "--units=4" ends here too, as a value must be an argument of its own. A lone "-" is too
        // short for this branch and counts as DATA.
        Refuse(arg, "is not an option of quorvane-batch");
      } else if (haveData) {
        Refuse(arg, "a second DATA file; give one");
      } else {
        o.dataFile = arg;
        haveData = true;
      }
    }
    if (!haveData) Refuse("DATA", "the data file is missing");
    // Comes before the combinations, so a --task without its --grid is named first.
    CheckSweep(o);
    if (!o.gridFile || rowJoined) CheckCombinations(o);
  } catch (const CUnusable& unusable) {
    // Options read before the refusal stay in the result, so callers must look at the kind before
    // they use them.
    parsed.kind = CParsedCommandLine::Kind::Unusable;
    parsed.problem = unusable.problem;
  }
  return parsed;
}

}  // namespace

OptionForm BatchOptionForm(const std::string& option) {
  // --help and --version are in neither table and have to be named here to count as flags.
  if (FlagOptions().count(option) != 0 || option == "--help" || option == "--version")
    return OptionForm::Flag;
  return ValueOptions().count(option) != 0 ? OptionForm::WithValue : OptionForm::Unknown;
}

CParsedCommandLine ParseBatchArguments(const std::vector<std::string>& args) {
  // The false matters only with --grid; any other command line has its combinations checked in
  // this one pass.
  return Parse(args, false);
}

CParsedCommandLine ParseBatchArguments(const std::vector<std::string>& rowArgs,
                                       const std::vector<std::string>& args) {
  // The row comes first, so where both give an option the command line's value wins. DATA is
  // different: given in both places it is refused as a second one.
  std::vector<std::string> joined = rowArgs;
  joined.insert(joined.end(), args.begin(), args.end());
  return Parse(joined, true);
}

}  // namespace quorvane
