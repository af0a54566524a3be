// Built into the test programs that compare pictures with reference images: before main() makes
// the application, fontconfig is pointed at the test tree's own font and settings, so what they
// draw does not depend on the fonts the machine has. Run by hand or by ctest alike.
#include <cstdlib>

namespace {

const bool own_fonts = setenv("FONTCONFIG_FILE", TAVIRO_TEST_FONTCONFIG, 1) == 0;

}  // namespace
