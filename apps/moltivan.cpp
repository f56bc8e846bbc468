// moltivan: the program in an SDL window, with the terminal as its text console.
int main() {
    return 0;
}
