// The yardstick of startup_bench: a C++ program that starts, prints a line
// and ends, with the same standard library as zentrix-solve.
#include <iostream>

int main() {
    std::cout << "hello, world\n";
    return 0;
}
