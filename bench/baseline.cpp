// The generator as most people would first write it: scanf for every
// integer and one printf or puts per output line.  Kept only as the yardstick
// for bench/run.sh, which also checks that its output equals stackgen's.
#include <cstdio>

static int in[11];
static int out[11];

static void subtract(int m)
{
    puts("DUP");
    printf("NUM %d\n", m);
    puts("SUB");
    puts("DUP");
    puts("MUL");
    for (int i = 0; i < 12; i++) {
        puts("NUM 1");
        puts("ADD");
        puts("NUM 2");
        puts("DIV");
    }
    puts("NUM 1");
    puts("SWP");
    puts("SUB");
    puts("SWP");
}

static void add(int o)
{
    puts("SWP");
    printf("NUM %d\n", o);
    puts("MUL");
    puts("ADD");
}

int main()
{
    int n;
    while (scanf("%d", &n) == 1 && n != 0) {
        for (int k = 0; k < n; k++)
            if (scanf("%d%d", &in[k], &out[k]) != 2)
                return 1;
        for (int k = 0; k < n; k++)
            subtract(in[k]);
        puts("POP");
        puts("NUM 0");
        for (int k = n - 1; k >= 0; k--)
            add(out[k]);
        puts("END");
        puts("");
    }
    return 0;
}
