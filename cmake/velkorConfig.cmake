# find_package(velkor): the engine of VELKOR as the target velkor::core (its
# public headers velkor/*.h and the static libraries behind them).
include(${CMAKE_CURRENT_LIST_DIR}/velkorTargets.cmake)
