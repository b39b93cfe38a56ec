// A server library that was built against a function no library defines, as one built against
// another version of its dependencies is: the loader refuses it with its own reason.
extern "C" int vell_test_function_nobody_defines();

extern "C" __attribute__((visibility("default"))) int DllGetClassObject()
{
    return vell_test_function_nobody_defines();
}
