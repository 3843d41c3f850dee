#include "number_text.h"
// Implementation follows in the next commit.
