// Temporary definitions so the tree links while the layout view, its drawing aids and its tools are
// built; removed when they are.
