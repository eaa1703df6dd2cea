// Long calls of the module that Ctrl-C stops. The work runs with the
// interpreter lock released on a thread of its own, while the calling thread
// waits for it and wakes every kSignalCheck to let Python look at its signals
// (PyErr_CheckSignals: only the main thread sees them). When a handler raises
// (KeyboardInterrupt at Ctrl-C), the waiting thread sets the engine's
// CancelFlag (velkor/fit.h), which the engine reads between cycles and chunks
// of evaluations, waits for the work to return, and raises the handler's
// exception: the result of a stopped call is discarded. Work too short to be
// worth a thread (`worthAThread` false) runs on the calling thread with the
// lock released, as before.
#pragma once

#include <pybind11/pybind11.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "velkor/fit.h"

namespace velkor::python {

inline constexpr std::chrono::milliseconds kSignalCheck{100};

// Runs work(cancel) and returns when it has returned; throws
// pybind11::error_already_set when a signal handler raised while it ran.
// Called with the interpreter lock held; `work` must not touch Python.
template <class Work>
void interruptible(Work work, bool worthAThread = true) {
  CancelFlag cancel{false};
  if (!worthAThread) {
    pybind11::gil_scoped_release unlocked;
    work(&cancel);
    return;
  }
  std::mutex mutex;
  std::condition_variable doneSignal;
  bool done = false;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work(&cancel);
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
    doneSignal.notify_one();
  });
  bool interrupted = false;
  for (;;) {
    bool finished;
    {
      pybind11::gil_scoped_release unlocked;
      std::unique_lock<std::mutex> lock(mutex);
      finished = doneSignal.wait_for(lock, kSignalCheck, [&] { return done; });
    }
    if (finished) break;
    if (!interrupted && PyErr_CheckSignals() != 0) {
      interrupted = true;  // the handler's exception stays set until we raise it
      cancel.store(true);
    }
  }
  worker.join();
  if (interrupted) throw pybind11::error_already_set();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace velkor::python
