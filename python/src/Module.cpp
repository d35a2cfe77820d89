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

#include "engine/kernels/ThreadPool.h"
#include "engine/training/Algorithms.h"
#include "python/src/CallerHost.h"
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

std::uint32_t Count(py::ssize_t value, const char* what) {
  if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<std::uint32_t>::max())
    throw std::invalid_argument(std::string(what) + " must lie between 0 and 4294967295");
  return static_cast<std::uint32_t>(value);
}

std::vector<double> Values(const DoubleArray& array) {
  return std::vector<double>(array.data(), array.data() + array.size());
}

// The four arrays in parameter-file order, over n_inputs inputs.
CNetworkValues NetworkArg(std::uint32_t inputs, const DoubleArray& inWeights,
                          const DoubleArray& outWeights, const DoubleArray& centers,
                          const DoubleArray& widths) {
  CNetworkValues network{inputs,
                         Count(widths.size(), "the number of units"),
                         Values(inWeights),
                         Values(outWeights),
                         Values(centers),
                         Values(widths)};
  CheckNetworkValues(network);
  return network;
}

DoubleArray ToArray(const std::vector<double>& values, std::vector<py::ssize_t> shape) {
  DoubleArray array(shape);
  if (!values.empty())
    std::memcpy(array.mutable_data(), values.data(), values.size() * sizeof(double));
  return array;
}

// in_weights and centers as H x N, out_weights and widths flat.
py::tuple ToArrays(const CNetworkValues& n) {
  const py::ssize_t units = n.units;
  const py::ssize_t inputs = n.inputs;
  return py::make_tuple(ToArray(n.inWeights, {units, inputs}), ToArray(n.outWeights, {units + 1}),
                        ToArray(n.centers, {units, inputs}), ToArray(n.widths, {units}));
}

// Sets the engine's threads for one fit and puts back the count before it.
class CEngineThreadsScope {
 public:
  explicit CEngineThreadsScope(std::optional<unsigned> threads) {
    if (!threads) return;
    m_previous = EngineThreads();
    SetEngineThreads(*threads);
  }
  CEngineThreadsScope(const CEngineThreadsScope&) = delete;
  CEngineThreadsScope& operator=(const CEngineThreadsScope&) = delete;
  ~CEngineThreadsScope() {
    if (m_previous) SetEngineThreads(*m_previous);
  }

 private:
  std::optional<unsigned> m_previous;
};

py::dict Fit(const CFitSettings& settings, const DoubleArray& x, const DoubleArray& y,
             std::optional<py::tuple> initial, std::optional<unsigned> threads) {
  if (x.ndim() != 2 || y.ndim() != 1 || x.shape(0) != y.shape(0))
    throw std::invalid_argument("X must be P x N and y must hold P values");
  const CFitData data{Count(x.shape(0), "the number of patterns"),
                      Count(x.shape(1), "the number of inputs"),
                      {x.data(), static_cast<std::size_t>(x.size())},
                      {y.data(), static_cast<std::size_t>(y.size())}};
  std::optional<CNetworkValues> start;
  if (initial)
    start = NetworkArg(data.inputs, (*initial)[0].cast<DoubleArray>(),
                       (*initial)[1].cast<DoubleArray>(), (*initial)[2].cast<DoubleArray>(),
                       (*initial)[3].cast<DoubleArray>());
  CFitRun run(settings, data, start ? &*start : nullptr);
  const CEngineThreadsScope threadsScope(threads);

  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* trace = nullptr;
  {
    py::gil_scoped_release release;
    run.Start();
    while (!run.WaitForEnd(kSignalPoll)) {
      // Once stopped, the worker ends at its next poll; later signals wait for the caller.
      if (type) continue;
      py::gil_scoped_acquire acquire;
      if (PyErr_CheckSignals() != 0) {
        PyErr_Fetch(&type, &value, &trace);
        run.Stop();
      }
    }
  }
  if (type) {
    PyErr_Restore(type, value, trace);
    throw py::error_already_set();
  }
  const CFitOutcome outcome = run.Outcome();
  py::dict result;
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
  if (outcome.kept) {
    const CKeptStep& k = *outcome.kept;
    result["kept"] = py::make_tuple(k.index, k.units, k.iteration, k.error,
                                    k.validationError ? py::cast(*k.validationError) : py::none());
  } else {
    result["kept"] = py::none();
  }
  return result;
}

DoubleArray NetworkOutputs(std::uint32_t inputs, const DoubleArray& inWeights,
                           const DoubleArray& outWeights, const DoubleArray& centers,
                           const DoubleArray& widths, const DoubleArray& x) {
  const CNetworkValues network = NetworkArg(inputs, inWeights, outWeights, centers, widths);
  if (x.ndim() != 2 || x.shape(1) != inputs)
    throw std::invalid_argument("X must have " + std::to_string(inputs) + " columns");
  DoubleArray outputs(x.shape(0));
  const double* in = x.data();
  double* out = outputs.mutable_data();
  const auto count = static_cast<std::size_t>(x.shape(0));
  py::gil_scoped_release release;
  ComputeNetworkOutputs(network, in, count, out);
  return outputs;
}

py::list AlgorithmRows() {
  py::list rows;
  for (const CAlgorithm& a : Algorithms())
    rows.append(py::make_tuple(a.scriptName, a.name, a.defaultIterations, a.growsNetwork));
  return rows;
}

void TranslateRefusal(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const CRunFailed& e) {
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
  if (!g_trainingError) throw py::error_already_set();
  m.add_object("TrainingError", py::handle(g_trainingError));
  py::register_exception_translator(&TranslateRefusal);

  py::class_<CDrawSetting>(m, "DrawSetting")
      .def(py::init<>())
      .def_readwrite("random", &CDrawSetting::random)
      .def_readwrite("fixed", &CDrawSetting::fixed)
      .def_readwrite("low", &CDrawSetting::low)
      .def_readwrite("high", &CDrawSetting::high);

  py::class_<CFitSettings>(m, "FitSettings")
      .def(py::init<>())
      .def_readwrite("algorithm", &CFitSettings::algorithm)
      .def_readwrite("units", &CFitSettings::units)
      .def_readwrite("max_units", &CFitSettings::maxUnits)
      .def_readwrite("iterations", &CFitSettings::iterations)
      .def_readwrite("desired_error", &CFitSettings::desiredError)
      .def_readwrite("trials", &CFitSettings::trials)
      .def_readwrite("learning_constant", &CFitSettings::learningConst)
      .def_readwrite("momentum", &CFitSettings::momentum)
      .def_readwrite("in_weights", &CFitSettings::inWeights)
      .def_readwrite("out_weights", &CFitSettings::outWeights)
      .def_readwrite("widths", &CFitSettings::widths)
      .def_readwrite("centers", &CFitSettings::centerMode)
      .def_readwrite("seed", &CFitSettings::seed)
      .def_readwrite("validation_fraction", &CFitSettings::validationFraction)
      .def_readwrite("patience", &CFitSettings::patience)
      .def_readwrite("weight_decay", &CFitSettings::weightDecay);

  m.def("algorithms", &AlgorithmRows,
        "The algorithms in list order: (script name, listed name, default iterations, grows "
        "the network).");
  m.def("fit", &Fit, py::arg("settings"), py::arg("X"), py::arg("y"), py::arg("initial"),
        py::arg("n_threads"),
        "Trains a network on X (P x N) and y (P); initial is the network to start from as "
        "(in_weights, out_weights, centers, widths), or None.");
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
        WriteNetworkFile(NetworkArg(inputs, inWeights, outWeights, centers, widths), path);
      },
      py::arg("path"), py::arg("n_inputs"), py::arg("in_weights"), py::arg("out_weights"),
      py::arg("centers"), py::arg("widths"), "Writes the network as a parameter file.");
}
