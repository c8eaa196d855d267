#include <cstdio>

int main(int argc, char** argv)
{
    std::printf("OB2Client: nothing to run yet\n");
    return 0;
}
