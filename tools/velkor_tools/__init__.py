"""The tools beside velkor, in one package: velkor-compare, velkor-plot and
velkor-data compute through the Python module velkor (velkor-data writes
what velkor reads). The units, each with one job:

  console      the console program's vocabulary: family names and codes,
               table labels and display scales, the pauses of the fit report;
  fitlog       a FIT log read by its layouts (the fit it records, what it printed);
  module       finding the module velkor (installed, or in the build tree);
  inputs       the data file a tool reads: a VELKOR data file, or the one
               velkor-data makes of a column file, read by the module;
  compare_cli  velkor-compare's command line; the table it prints is the
               engine's (Comparison.table of the module);
  plot_cli     velkor-plot's command line: the log's fit made again, checked,
               and drawn by velkor.plot.figure.

The entry scripts find this package beside them (tools/ in the source tree)
or in ../share/velkor/python under the prefix they are installed in. console
and fitlog use the Python standard library only.
"""
