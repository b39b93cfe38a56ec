#include "app/CVellich_DesignLayoutView.h"
