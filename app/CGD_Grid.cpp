#include "app/CGD_Grid.h"
