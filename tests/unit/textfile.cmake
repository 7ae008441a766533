# textfile tests
