#include "UcomboV2.h"
