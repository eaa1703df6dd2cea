"""velkor-compare: every equation of state fitted to the same data, side by side.

Given a VELKOR data file, the tool runs `velkor` once per fit through a file
of answers (READ, FIT, the parameter entry, the refine and weighting
questions), reads the final parameter table, the fit statistics and any error
stop from VELKOR's console output, and prints one table: a row per family and
order.  For the nested orders of Birch-Murnaghan and Natural Strain it tests
each added parameter with the extra-sum-of-squares F test and names the
lowest order the data support at 95 %.

Every fitted number in the table is a text VELKOR printed; the tool computes
only the F statistic, its probability and the verdicts.

The units, each with one job:
  fdist   the F distribution (upper tail and critical values);
  model   the families and orders fitted, the parameter labels, and the
          records of what VELKOR reported about the data and about each fit;
  starts  starting values from the data or from the lower order's result;
  runs    driving velkor: the files of answers and the runs themselves;
  parse   reading VELKOR's console output: the listing and a fit's report;
  nested  the F tests of the added parameters and their verdicts;
  table   the table in text, CSV and Markdown;
  cli     the command line.
"""
