/* The stand-in DOW2.exe: an executable at image base 0x400000 whose .host section
 * covers every host address of DOW2.exe 3.19. Its own code stays tiny so that the
 * section starts right after it; the simulator itself lives in simhost.dll. */
#include <windows.h>
#include <stdio.h>

typedef int(__cdecl *SimMainFunction)(int argc, char **argv);

int main(int argc, char **argv)
{
    HMODULE simulator = LoadLibraryA("simhost.dll");
    SimMainFunction simMain = simulator ? (SimMainFunction)GetProcAddress(simulator, "SimMain") : NULL;
    if (!simMain) {
        printf("DOW2 stand-in: simhost.dll or its SimMain not found\n");
        return 3;
    }
    return simMain(argc, argv);
}
