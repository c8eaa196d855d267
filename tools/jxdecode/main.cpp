// jxdecode FOURCC INPUT OUTPUT [options]: see jxdecode.h.
#include "tools/jxdecode/jxdecode.h"

int main(int argc, char** argv) { return jxdecode::Run(argc, argv); }
