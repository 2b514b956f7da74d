// A module for the module tests: one entry by name, one by entry number.
extern "C" int EditCurrentUrl() { return 41; }
extern "C" int PmOrdinal_3() { return 3; }
