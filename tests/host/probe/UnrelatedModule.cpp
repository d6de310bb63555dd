// A loadable library that is not an effect module: it exports neither entry point.
extern "C" int UnrelatedFunction() { return 0; }
