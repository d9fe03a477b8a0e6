#include <cstdio>

int main() {
    std::puts("zentrix-solve: not built yet");
    return 0;
}
