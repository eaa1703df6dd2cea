"""The tools beside velkor, in one package. The units, each with one job:

  console  the console program's vocabulary: family names and codes, table
           labels and display scales, the pauses of the fit report;
  fitlog   a FIT log read by its layouts (the fit it records, what it printed).

The entry scripts find this package beside them (tools/ in the source tree)
or in ../share/velkor/python under the prefix they are installed in. Only the
Python standard library is used.
"""
