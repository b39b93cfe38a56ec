// Tests of the 3D control; filled in as its parts arrive.
