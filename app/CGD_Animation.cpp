#include "app/CGD_Animation.h"
