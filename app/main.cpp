// Quorvane: front-end selection and the command line live in app/.
int main(int, char**) { return 0; }
