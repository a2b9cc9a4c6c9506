/* The reference for title_bench.sh: about the least a full-screen ncurses
   program does. It takes the terminal, sets up colours, draws one full
   screen and waits for a key. */
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <locale.h>

int main(void)
{
    setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    curs_set(0);
    start_color();
    init_pair(1, COLOR_BLUE, COLOR_BLACK);
    init_pair(2, COLOR_RED, COLOR_BLACK);
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const int bar = column % 6 == 1;
            cchar_t cell;
            const wchar_t text[2] = {bar ? L'\u2502' : L'\u2591', L'\0'};
            setcchar(&cell, text, A_NORMAL, (short)(bar ? 2 : 1), NULL);
            mvadd_wch(row, column, &cell);
        }
    }
    refresh();
    getch();
    endwin();
    return 0;
}
