"""The data a tool reads: a VELKOR data file, read by READ's rules, or a
column file (CSV, blank-separated), read by the core's column reader, both
through the module velkor. velkor-compare and velkor-plot read their input
through it; each says in its own words and exit status what stops it."""


class InputError(Exception):
    """A file the module velkor refuses, in one line."""


def read_input(velkor, path):
    """velkor.Data of the file at `path`: a VELKOR data file (READ's header
    rule tells, as the console's READ and the page tell) read as READ reads
    it, any other file as velkor-data reads a column file. What stops it
    (the module's refusal or the system's) is raised as InputError, its
    message on one line."""
    try:
        with open(path, 'rb') as f:
            text = f.read()
        if velkor._core.is_data_file_text(text):
            return velkor.read_data(path)
        return velkor.read_columns(path, text=text)
    except (velkor.DataError, OSError) as e:
        raise InputError(' '.join(str(e).split())) from None
