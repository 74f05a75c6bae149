# The program's one version, as the first info page has always shown it
# ("1.02", which CMake keeps as written): --version, the info page and the
# manual page take it from here, in the main build, the fuzz build and the page.
set(VELKARO_VERSION 1.02)
