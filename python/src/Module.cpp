// The compiled part of the Python package, quorvane._core: fits, network outputs and the
// parameter file, over numpy arrays of doubles. A fit runs the algorithm's worker on a thread of
// its own with the interpreter's lock released; the calling thread waits for it and looks for
// signals in between, so Ctrl+C stops the run as Stop Training does and then raises
// KeyboardInterrupt.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/kernels/ThreadPool.h"
#include "engine/training/Algorithms.h"
#include "python/src/CallerHost.h"
#include "python/src/FitCheckpoint.h"
#include "python/src/FitRun.h"
#include "python/src/NetworkValues.h"
#include "python/src/Refusals.h"

namespace py = pybind11;

namespace quorvane {

namespace {

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// How often a waiting fit looks for signals.
constexpr std::chrono::milliseconds kSignalPoll{50};

// quorvane.TrainingError; owned by the module for the life of the process.
PyObject* g_trainingError = nullptr;

// Narrows a numpy size to the engine's 32-bit counts. Negative values are refused first, since the
// cast to unsigned would make them huge, and 4294967296 is refused instead of wrapping to 0.
std::uint32_t Count(py::ssize_t value, const char* what) {
  if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<std::uint32_t>::max())
    throw std::invalid_argument(std::string(what) + " must lie between 0 and 4294967295");
  return static_cast<std::uint32_t>(value);
}

// Reads the elements as one contiguous block, which the c_style flag of DoubleArray ensures, and
// copies them, so the result does not depend on the Python array's lifetime.
std::vector<double> Values(const DoubleArray& array) {
  return std::vector<double>(array.data(), array.data() + array.size());
}

// The four arrays in parameter-file order, over n_inputs inputs.
CNetworkValues NetworkArg(std::uint32_t inputs, const DoubleArray& inWeights,
                          const DoubleArray& outWeights, const DoubleArray& centers,
                          const DoubleArray& widths) {
  // The number of units is taken from the widths, one per unit. The other arrays are copied as
  // they come, and CheckNetworkValues runs before the network is handed on.
  CNetworkValues network{inputs,
                         Count(widths.size(), "the number of units"),
                         Values(inWeights),
                         Values(outWeights),
                         Values(centers),
                         Values(widths)};
  CheckNetworkValues(network);
  return network;
}

// The shape must multiply out to the number of values: {3, 2} needs 6. numpy does not clear the
// new array, so with fewer values the rest would be undefined, and with more the copy would run
// past its end.
DoubleArray ToArray(const std::vector<double>& values, std::vector<py::ssize_t> shape) {
  DoubleArray array(shape);
  // An empty vector may return a null pointer, which memcpy does not accept even for zero bytes.
  if (!values.empty())
    std::memcpy(array.mutable_data(), values.data(), values.size() * sizeof(double));
  return array;
}

// in_weights and centers as H x N, out_weights and widths flat.
py::tuple ToArrays(const CNetworkValues& n) {
  const py::ssize_t units = n.units;
  const py::ssize_t inputs = n.inputs;
  // The output weights hold one value more than there are units. With 3 units over 2 inputs the
  // shapes are (3, 2), (4), (3, 2) and (3).
  return py::make_tuple(ToArray(n.inWeights, {units, inputs}), ToArray(n.outWeights, {units + 1}),
                        ToArray(n.centers, {units, inputs}), ToArray(n.widths, {units}));
}

// Sets the engine's threads for one fit and puts back the count before it.
class CEngineThreadsScope {
 public:
  // Without a count nothing is changed and m_previous stays empty, which tells the destructor to
  // leave the engine's threads alone.
  explicit CEngineThreadsScope(std::optional<unsigned> threads) {
    if (!threads) return;
    // Read before the new count is set, or the destructor would put back the fit's own count.
    m_previous = EngineThreads();
    SetEngineThreads(*threads);
  }
  // A copy would put the old count back a second time, possibly while another scope is in force.
  CEngineThreadsScope(const CEngineThreadsScope&) = delete;
  CEngineThreadsScope& operator=(const CEngineThreadsScope&) = delete;
  ~CEngineThreadsScope() {
    if (m_previous) SetEngineThreads(*m_previous);
  }

 private:
  std::optional<unsigned> m_previous;
};

// Checks the shapes, builds views of the arrays, opens the checkpoint if a path is given, runs the
// fit and turns its outcome into a dict. The interpreter's lock is held throughout except while
// waiting for the worker. Refusals leave as C++ exceptions, which the binding layer translates.
py::dict Fit(const CTrainingSetup& settings, const DoubleArray& x, const DoubleArray& y,
             std::optional<py::tuple> initial, std::optional<unsigned> threads,
             const std::optional<DoubleArray>& sampleWeight,
             const std::optional<std::string>& checkpointPath, std::uint32_t checkpointEvery,
             const CFitPlace& place) {
  // The dimensions are tested before the shapes, because shape(0) throws an index error of its own
  // on an array without dimensions.
  if (x.ndim() != 2 || y.ndim() != 1 || x.shape(0) != y.shape(0))
    throw std::invalid_argument("X must be P x N and y must hold P values");
  if (sampleWeight && (sampleWeight->ndim() != 1 || sampleWeight->shape(0) != y.shape(0)))
    throw std::invalid_argument("sample_weight must hold P values, one per row of X");
  // x and y are viewed, not copied. The spans stay valid because the caller's arrays outlive the
  // run, which ends within this call.
  CFitData data{Count(x.shape(0), "the number of patterns"),
                Count(x.shape(1), "the number of inputs"),
                {x.data(), static_cast<std::size_t>(x.size())},
                {y.data(), static_cast<std::size_t>(y.size())}};
  // Without sample weights the span stays empty, which means unweighted.
  if (sampleWeight)
    data.weights = {sampleWeight->data(), static_cast<std::size_t>(sampleWeight->size())};
  std::optional<CNetworkValues> start;
  // The tuple is read by position, in the order ToArrays returns it, so a network from an earlier
  // fit can be passed straight back. Its input count is taken from X.
  if (initial)
    start = NetworkArg(data.inputs, (*initial)[0].cast<DoubleArray>(),
                       (*initial)[1].cast<DoubleArray>(), (*initial)[2].cast<DoubleArray>(),
                       (*initial)[3].cast<DoubleArray>());
  // Declared before the run, which keeps a pointer to it, so that it is destroyed after the run.
  std::optional<CFitCheckpoint> checkpoint;
  // A copy, because the seed may be replaced below while the caller's settings object must stay as
  // it was.
  CTrainingSetup setup = settings;
  if (checkpointPath) {
    // Networks count from 0, so for a fit of 3 the valid places are 0, 1 and 2.
    if (place.networks == 0 || place.network >= place.networks)
      throw std::invalid_argument("network must lie below networks");
    checkpoint.emplace(*checkpointPath, checkpointEvery, place, settings, data,
                       start ? &*start : nullptr);
    // The run must draw from the seed the checkpoint kept: if this call drew 42 and the file's run
    // kept 17, setup and the result's seed both become 17.
    setup.seed = checkpoint->Seed();
  }
  CFitRun run(setup, data, start ? &*start : nullptr, checkpoint ? &*checkpoint : nullptr);
  // Takes effect after the run's constructor and lasts until Fit returns or throws, so a failed
  // fit puts the count back too.
  const CEngineThreadsScope threadsScope(threads);

  // Hold the Python exception a signal handler raised, as owned references, until the worker has
  // ended. A null type means none was raised.
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* trace = nullptr;
  {
    // Lets other Python threads run during the fit. Inside this block Python may be touched only
    // after taking the lock again, as the signal check does.
    py::gil_scoped_release release;
    run.Start();
    // Leaves the loop only once the worker has ended, also after a stop, so the lock is not taken
    // back for good while training still runs.
    while (!run.WaitForEnd(kSignalPoll)) {
      // Once stopped, the worker ends at its next poll; later signals wait for the caller.
      if (type) continue;
      py::gil_scoped_acquire acquire;
      // Runs the pending Python handlers and is nonzero when one raised. Python runs them on its
      // main thread alone, so a fit called from another thread sees none here.
      if (PyErr_CheckSignals() != 0) {
        // Takes the exception out of the interpreter, so none is pending while the lock is
        // released again and the wait goes on.
        PyErr_Fetch(&type, &value, &trace);
        run.Stop();
      }
    }
  }
  // Comes before Outcome, which would report the stopped run as a TrainingError and hide the
  // KeyboardInterrupt. A run that finished by itself just after the signal raises as well.
  if (type) {
    // Gives the three references back to the interpreter. error_already_set picks up the pending
    // error when constructed, so the order matters.
    PyErr_Restore(type, value, trace);
    throw py::error_already_set();
  }
  const CFitOutcome outcome = run.Outcome();
  py::dict result;
  // Read from setup, not settings, so that a resumed run reports the seed it really drew from.
  result["seed"] = setup.seed.value_or(0);
  result["network"] = ToArrays(outcome.network);
  result["error"] = outcome.error;
  result["errors"] = ToArray(outcome.errors, {static_cast<py::ssize_t>(outcome.errors.size())});
  result["history"] = ToArray(outcome.history, {static_cast<py::ssize_t>(outcome.history.size())});
  result["n_iter"] = outcome.iterations;
  result["not_finite"] = outcome.notFinite;
  result["validation_errors"] = ToArray(
      outcome.validationErrors, {static_cast<py::ssize_t>(outcome.validationErrors.size())});
  result["validation_history"] = ToArray(
      outcome.validationHistory, {static_cast<py::ssize_t>(outcome.validationHistory.size())});
  // None here means the run reported no kept step; None as the last element means that the step
  // had no validation error.
  if (outcome.kept) {
    const CKeptStep& k = *outcome.kept;
    result["kept"] = py::make_tuple(k.index, k.units, k.iteration, k.error,
                                    k.validationError ? py::cast(*k.validationError) : py::none());
  } else {
    result["kept"] = py::none();
  }
  // Trials and steps are passed on as they are counted here, from 0.
  py::list dropped;
  for (const std::uint32_t trial : outcome.dropped) dropped.append(trial);
  result["dropped"] = dropped;
  py::list stalled;
  for (const auto& [step, iterations] : outcome.stalled)
    stalled.append(py::make_tuple(step, iterations));
  result["stalled"] = stalled;
  return result;
}

DoubleArray NetworkOutputs(std::uint32_t inputs, const DoubleArray& inWeights,
                           const DoubleArray& outWeights, const DoubleArray& centers,
                           const DoubleArray& widths, const DoubleArray& x) {
  const CNetworkValues network = NetworkArg(inputs, inWeights, outWeights, centers, widths);
  // The test for two dimensions comes first, so shape(1) is asked only when it exists.
  if (x.ndim() != 2 || x.shape(1) != inputs)
    throw std::invalid_argument("X must have " + std::to_string(inputs) + " columns");
  DoubleArray outputs(x.shape(0));
  // Both pointers and the row count are fetched while the lock is still held; the computation then
  // works on plain memory and a C++ copy of the network.
  const double* in = x.data();
  double* out = outputs.mutable_data();
  const auto count = static_cast<std::size_t>(x.shape(0));
  // Declared last and so destroyed first: the lock is held again before the array handles above
  // are destroyed.
  py::gil_scoped_release release;
  ComputeNetworkOutputs(network, in, count, out);
  return outputs;
}

// The rows are plain tuples, so a caller depends on the position of each field; a change of order
// must be matched in the description given to algorithms below.
py::list AlgorithmRows() {
  py::list rows;
  for (const CAlgorithm& a : Algorithms())
    rows.append(py::make_tuple(a.scriptName, a.name, a.defaultIterations, a.growsNetwork,
                               a.usesLearningConstant));
  return rows;
}

// An exception that matches no handler here leaves the function again, and pybind11 offers it to
// its other translators; std::invalid_argument thus becomes ValueError.
void TranslateRefusal(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const CRunFailed& e) {
    // A run that failed for lack of memory raises MemoryError, as CNoMemory does; its other
    // failures, and a stopped run, raise TrainingError.
    PyErr_SetString(e.Failure() == RunFailure::OutOfMemory ? PyExc_MemoryError : g_trainingError,
                    e.what());
  } catch (const CNoMemory& e) {
    PyErr_SetString(PyExc_MemoryError, e.what());
  } catch (const CFileRefusal& e) {
    PyErr_SetString(PyExc_OSError, e.what());
  }
}

}  // namespace

}  // namespace quorvane

PYBIND11_MODULE(_core, m) {
  using namespace quorvane;
  InstallCallerHost();
  m.doc() = "The Quorvane engine: fits, network outputs and parameter files.";

  g_trainingError = PyErr_NewExceptionWithDoc(
      "quorvane.TrainingError", "A training run ended with a failure the window reports.",
      PyExc_RuntimeError, nullptr);
  // Null means that Python has already set an error, which this passes on, so the import fails
  // with it.
  if (!g_trainingError) throw py::error_already_set();
  // The module takes a reference of its own, so g_trainingError stays valid even if the attribute
  // is deleted from the module.
  m.add_object("TrainingError", py::handle(g_trainingError));
  // Registered once g_trainingError is set, because the translator uses it without a test.
  py::register_exception_translator(&TranslateRefusal);

  // One row of the Initialization dialog: "Randomly Selected Between" when random is set, else
  // "Fixed as".
  py::class_<CDrawRowSetup>(m, "DrawSetting")
      .def(py::init<>())
      .def_property(
          "random", [](const CDrawRowSetup& row) { return row.mode == 0; },
          [](CDrawRowSetup& row, bool random) { row.mode = random ? 0 : 1; })
      .def_readwrite("fixed", &CDrawRowSetup::fixed)
      .def_readwrite("low", &CDrawRowSetup::low)
      .def_readwrite("high", &CDrawRowSetup::high);

  // The run's settings, filled from an estimator's parameters.
  py::class_<CTrainingSetup>(m, "FitSettings")
      .def(py::init<>())
      .def_readwrite("algorithm", &CTrainingSetup::algorithm)
      .def_property(
          "units", [](const CTrainingSetup& s) { return s.network.units; },
          [](CTrainingSetup& s, std::uint32_t units) { s.network.units = units; })
      .def_readwrite("max_units", &CTrainingSetup::maxUnits)
      .def_readwrite("iterations", &CTrainingSetup::iterations)
      .def_readwrite("desired_error", &CTrainingSetup::desiredError)
      .def_readwrite("trials", &CTrainingSetup::trials)
      .def_readwrite("learning_constant", &CTrainingSetup::learningConst)
      .def_readwrite("momentum", &CTrainingSetup::momentum)
      .def_property(
          "in_weights", [](const CTrainingSetup& s) { return s.network.rows[0]; },
          [](CTrainingSetup& s, const CDrawRowSetup& row) { s.network.rows[0] = row; })
      .def_property(
          "out_weights", [](const CTrainingSetup& s) { return s.network.rows[1]; },
          [](CTrainingSetup& s, const CDrawRowSetup& row) { s.network.rows[1] = row; })
      .def_property(
          "widths", [](const CTrainingSetup& s) { return s.network.rows[2]; },
          [](CTrainingSetup& s, const CDrawRowSetup& row) { s.network.rows[2] = row; })
      .def_property(
          "centers", [](const CTrainingSetup& s) { return s.network.centerMode; },
          [](CTrainingSetup& s, int mode) { s.network.centerMode = mode; })
      .def_property(
          "seed", [](const CTrainingSetup& s) { return s.seed.value_or(0); },
          [](CTrainingSetup& s, std::uint32_t seed) { s.seed = seed; })
      .def_property(
          "validation_fraction",
          [](const CTrainingSetup& s) { return s.generalisation.validationFraction; },
          [](CTrainingSetup& s, double f) { s.generalisation.validationFraction = f; })
      .def_property(
          "patience", [](const CTrainingSetup& s) { return s.generalisation.patience; },
          [](CTrainingSetup& s, std::uint32_t p) { s.generalisation.patience = p; })
      .def_property(
          "improvement_tolerance",
          [](const CTrainingSetup& s) { return s.generalisation.improvementTolerance; },
          [](CTrainingSetup& s, double t) { s.generalisation.improvementTolerance = t; })
      .def_property(
          "keep_best", [](const CTrainingSetup& s) { return s.generalisation.keepBest; },
          [](CTrainingSetup& s, std::optional<bool> best) { s.generalisation.keepBest = best; })
      .def_property(
          "weight_decay", [](const CTrainingSetup& s) { return s.generalisation.weightDecay; },
          [](CTrainingSetup& s, double a) { s.generalisation.weightDecay = a; })
      // Off: a singular damped matrix ends the fit with TrainingError, as in the window.
      .def_property(
          "recover_singular", [](const CTrainingSetup& s) { return s.recoverSingular; },
          [](CTrainingSetup& s, bool recover) { s.recoverSingular = recover; });

  m.def("algorithms", &AlgorithmRows,
        "The algorithms in list order: (script name, listed name, default iterations, grows "
        "the network, steps by the learning constant).");
  // The lambda gathers network, networks and seed_drawn into a CFitPlace. Arguments after
  // n_threads can be given by name only, so new ones can be added without shifting a caller's
  // positions.
  m.def(
      "fit",
      [](const CTrainingSetup& settings, const DoubleArray& x, const DoubleArray& y,
         std::optional<py::tuple> initial, std::optional<unsigned> threads,
         const std::optional<DoubleArray>& sampleWeight,
         const std::optional<std::string>& checkpoint, std::uint32_t checkpointEvery,
         std::uint32_t network, std::uint32_t networks, bool seedDrawn) {
        return Fit(settings, x, y, initial, threads, sampleWeight, checkpoint, checkpointEvery,
                   {network, networks, seedDrawn});
      },
      py::arg("settings"), py::arg("X"), py::arg("y"), py::arg("initial"), py::arg("n_threads"),
      py::kw_only(), py::arg("sample_weight") = py::none(), py::arg("checkpoint") = py::none(),
      py::arg("checkpoint_every") = 0, py::arg("network") = 0, py::arg("networks") = 1,
      py::arg("seed_drawn") = false,
      "Trains a network on X (P x N) and y (P); initial is the network to start from as "
      "(in_weights, out_weights, centers, widths), or None. sample_weight, P finite values of "
      "0 or more with a sum above 0, weighs each pattern in the error the run minimises; "
      "None weighs every one 1. The validation error stays unweighted. checkpoint, a path, "
      "keeps the run's state there at every step's end, when a stop ends it and every "
      "checkpoint_every iterations (0: never inside a step), as the run of network (from 0) of "
      "the fit's networks, and continues the run the file holds for it; seed_drawn says the "
      "seed was drawn for the fit, so a run taken up again draws from the one it kept. The "
      "result's seed is the one the run drew from.");
  m.def("network_outputs", &NetworkOutputs, py::arg("n_inputs"), py::arg("in_weights"),
        py::arg("out_weights"), py::arg("centers"), py::arg("widths"), py::arg("X"),
        "The network's output for every row of X.");
  m.def(
      "read_parameter_file",
      [](const std::string& path, std::uint32_t inputs) {
        return ToArrays(ReadNetworkFile(path, inputs));
      },
      py::arg("path"), py::arg("n_inputs"),
      "The network of a parameter file as (in_weights, out_weights, centers, widths).");
  m.def(
      "write_parameter_file",
      [](const std::string& path, std::uint32_t inputs, const DoubleArray& inWeights,
         const DoubleArray& outWeights, const DoubleArray& centers, const DoubleArray& widths) {
        // NetworkArg is evaluated first, so a network that fails its check throws before
        // WriteNetworkFile is called.
        WriteNetworkFile(NetworkArg(inputs, inWeights, outWeights, centers, widths), path);
      },
      py::arg("path"), py::arg("n_inputs"), py::arg("in_weights"), py::arg("out_weights"),
      py::arg("centers"), py::arg("widths"), "Writes the network as a parameter file.");
}
