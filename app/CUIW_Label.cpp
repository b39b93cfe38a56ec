#include "app/CUIW_Label.h"
