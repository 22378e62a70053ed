// The floor of a program's start: a C++ program that only prints a line, built
// as plevo-query is, for bench/query-speed.py.
#include <iostream>

int main()
{
    std::cout << "Дата: 15 мар 2027 - 0 из 0\n";
}
