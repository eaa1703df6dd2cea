// Before main: the variables that the tests read (VELKOR_*, GTEST_*) from
// node's environment into the program's, which emscripten otherwise fills with
// its own few.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  for (const name of Object.keys(process.env)) {
    if (name.startsWith("VELKOR_") || name.startsWith("GTEST_")) ENV[name] = process.env[name];
  }
});
