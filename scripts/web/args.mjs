// The command line of the check scripts: `--name value` options and the
// files between them.
export function optionsAndFiles(argv) {
  const opt = {};
  const files = [];
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i].startsWith('--')) opt[argv[i].slice(2)] = argv[++i];
    else files.push(argv[i]);
  }
  return { opt, files };
}
