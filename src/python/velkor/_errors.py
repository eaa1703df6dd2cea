"""The exceptions of the module: one base class, and one type for each kind
of failure, with the bases numpy users catch (ValueError, TypeError)."""


class VelkorError(Exception):
    """The base class of every exception the module raises for what it is
    given; catch it to catch them all.

    Notes
    -----
    A fit that stops (a sigma too small, a normal matrix that is not positive
    definite, a divergence) is not an exception: it is a `Fit` whose `end`
    and `message` say how it ended.
    """


class ArgumentTypeError(VelkorError, TypeError):
    """An argument of the wrong kind: text where numbers are wanted, complex,
    masked or boolean arrays, a data set that is not a `Data`, a mapping that
    is not one. The message names the argument."""


class DataError(VelkorError, ValueError):
    """Data values a fit cannot use, named by array and index ("v[3] is 0.0:
    every volume must be above 0"): arrays of unequal length or of more than
    one dimension, values that are not finite, volumes not above 0, negative
    sigmas, temperatures not above 0 K."""


class ParameterError(VelkorError, ValueError):
    """Parameters an EoS or a fit cannot take: an unknown EoS or parameter
    name, a missing parameter, values the console would refuse (V0 or K0
    below 1e-5, not finite, a Murnaghan K' of 0), an implied parameter given
    another value, a parameter a fit cannot refine or one that is neither
    refined nor given, a reference temperature not above 0 K, ESDs or a
    covariance that are not those of the parameters."""


class EvaluationError(VelkorError, ValueError):
    """An evaluation that cannot be made as asked: temperatures for an EoS
    without a thermal model, or not above 0 K, arguments whose shapes do not
    broadcast, ESDs of an EoS that carries none, a quantity the EoS does not
    define (the integral of V dP of a cell-edge EoS)."""


class FitError(VelkorError, ValueError):
    """A fit that cannot be started: too few data for the parameters
    refined, weights with a sigma the data do not have, a problem the engine
    refuses."""
