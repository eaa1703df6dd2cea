"""The tools beside velkor, in one package: velkor-compare, velkor-plot,
velkor-ev and velkor-data compute through the Python module velkor
(velkor-data writes what velkor reads). The units, each with one job:

  console      the console program's vocabulary, the engine's from the module:
               family names and codes, table labels and display scales, the
               pauses of the fit report;
  fitlog       a FIT log read by its layouts (the fit it records, what it printed);
  module       finding the module velkor (installed, or in the build tree);
  inputs       the data a tool reads: a VELKOR data file by READ's rules, or a
               column file by the core's column reader, both through the module;
  compare_cli  velkor-compare's command line; the table it prints is the
               engine's (Comparison.table of the module);
  plot_cli     velkor-plot's command line: the log's fit made again, checked,
               and drawn by velkor.plot.figure;
  ev_cli       velkor-ev's command line: E-V curves read, fitted, tabulated and
               compared (Delta, epsilon, nu) by the module, and drawn;
  version      the project's version for every tool's --version (written by
               the install, read from CMakeLists.txt in the source tree).

The entry scripts find this package beside them (tools/ in the source tree)
or in ../share/velkor/python under the prefix they are installed in. fitlog
reads with the Python standard library and takes the vocabulary from console;
console reads it from the module. version uses the Python standard library
only.
"""
