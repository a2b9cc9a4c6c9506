/* The reference for field_bench.sh: about the least a full-screen ncurses
   program does for one text field. It takes the terminal, shows a prompt
   and takes typed characters into the field after it, Backspace taking the
   last one back, until F10. */
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <locale.h>

int main(void)
{
    setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    curs_set(0);
    start_color();
    init_pair(1, COLOR_YELLOW, COLOR_BLACK);
    attrset(COLOR_PAIR(1));
    mvaddstr(3, 0, "F\xC3\xBCr welche Orgel?  ");
    attrset(A_NORMAL);
    refresh();
    int length = 0;
    for (;;) {
        const int ch = getch();
        if (ch == KEY_F(10) || ch == ERR) {
            break;
        }
        if ((ch == KEY_BACKSPACE || ch == 127 || ch == 8) && length > 0) {
            --length;
            mvaddch(3, 19 + length, ' ');
        } else if (ch >= 32 && ch < 127 && 19 + length < COLS) {
            mvaddch(3, 19 + length, (chtype)ch);
            ++length;
        }
        refresh();
    }
    endwin();
    return 0;
}
