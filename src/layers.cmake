# The layers of the program, from the bottom up, and what each may use (see
# cmake/VelkaroLayers.cmake; the README draws them). A layer sees only its own
# folder and those below it on its edges, so a wrong include does not compile.
# Included by the main build and by the fuzz build.

set(CURSES_NEED_WIDE TRUE)
find_package(Curses REQUIRED)

velkaro_layer(NAME console)
velkaro_layer(NAME rf)
velkaro_layer(NAME model USES console)
velkaro_layer(NAME layout USES console)
velkaro_layer(NAME formulas USES console model)
velkaro_layer(NAME report USES console model)
velkaro_layer(NAME state USES console model)
velkaro_layer(NAME info USES console layout)
velkaro_layer(NAME analysis USES console model layout formulas report)
velkaro_layer(NAME shell USES console model layout formulas report state info analysis)
velkaro_layer(NAME platform USES console LIBRARIES ${CURSES_LIBRARIES})
target_include_directories(velkaro_platform SYSTEM PUBLIC ${CURSES_INCLUDE_DIRS})
# The edge of the web page; the page itself builds with Emscripten (web/).
velkaro_layer(NAME web USES console shell platform)

velkaro_program(NAME velkaro SOURCES main.cpp USES platform shell)

velkaro_require_every_folder_a_layer()

# The one version, shown by --version and on the first info page.
target_compile_definitions(velkaro_info PRIVATE VELKARO_VERSION="${VELKARO_VERSION}")
target_compile_definitions(velkaro PRIVATE VELKARO_VERSION="${VELKARO_VERSION}")
