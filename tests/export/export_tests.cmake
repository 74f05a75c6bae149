# The exports read by the tools that use them, run on the real program:
# scikit-rf reads the Touchstone files, Chromium renders the schematics
# (skipped, saying why, only when Chromium cannot start here), and the
# export options are driven as a user drives them. Debian's own Python,
# which has scikit-rf, runs the scripts.
set(VELKARO_EXPORT_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/export)

add_test(NAME touchstone_read_by_scikit_rf
  COMMAND /usr/bin/python3 ${VELKARO_EXPORT_TESTS}/touchstone_skrf.py $<TARGET_FILE:velkaro>)
set_tests_properties(touchstone_read_by_scikit_rf PROPERTIES TIMEOUT 300)

add_test(NAME schematics_rendered_by_chromium
  COMMAND /usr/bin/python3 ${VELKARO_EXPORT_TESTS}/svg_chromium.py $<TARGET_FILE:velkaro>)
set_tests_properties(schematics_rendered_by_chromium PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)

add_test(NAME export_options
  COMMAND /usr/bin/python3 ${VELKARO_EXPORT_TESTS}/export_cli.py $<TARGET_FILE:velkaro>)
set_tests_properties(export_options PROPERTIES TIMEOUT 120)

# Pads at frequency on the real program: ngspice's .ac on the test's own
# netlists and on the exported subcircuits, scikit-rf on the Touchstone file,
# Chromium on the plot (skipped, saying why, only when it cannot start here).
add_test(NAME frequency_response_oracles
  COMMAND /usr/bin/python3 ${VELKARO_EXPORT_TESTS}/frequency_response_cli.py $<TARGET_FILE:velkaro>)
set_tests_properties(frequency_response_oracles PROPERTIES TIMEOUT 300)
