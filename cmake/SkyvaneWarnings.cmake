# One interface target carries the warning flags every target of ours uses.
add_library(skyvane_warnings INTERFACE)
target_compile_options(skyvane_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
