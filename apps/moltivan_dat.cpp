// moltivan-dat: build, list, extract and check archives.
int main() {
    return 0;
}
