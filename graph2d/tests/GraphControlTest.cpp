#include "graph2d/CVELL2dGraphControlApp.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"

#include <gtest/gtest.h>

TEST(GraphControlTest, Placeholder) {}
