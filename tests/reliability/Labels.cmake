# Read by CTest after the reliability suite's tests are discovered: labels them
# all "reliability", so `ctest -L reliability` runs just these. The crash test
# launches the real game fifty times and kills it: minutes, more under the
# sanitizers, so it has a longer timeout than the default.
if(reliability_tests_TESTS)
  set_tests_properties(${reliability_tests_TESTS} PROPERTIES LABELS reliability)
  set_tests_properties(CrashSafeSaves.KilledAtRandomMomentsTheSavedValuesSurvive PROPERTIES TIMEOUT 3600)
endif()
