// The figures build of moltivan-headless under Node: the archive and the script come into the
// in-memory file system from MOLTIVAN_ARCHIVE and MOLTIVAN_SCRIPT, and the run's time goes to stderr.
Module.preRun = [() => {
  const fs = require("fs");
  FS.mkdir("/d");
  FS.writeFile("/d/MOLTIVAN.DAT", fs.readFileSync(process.env.MOLTIVAN_ARCHIVE));
  FS.writeFile("/session.script", fs.readFileSync(process.env.MOLTIVAN_SCRIPT));
  Module.started = performance.now();
}];
Module.onExit = () => {
  const report = FS.readFile("/d/report.txt", { encoding: "utf8" }).trim().split("\n");
  process.stderr.write(`${(performance.now() - Module.started).toFixed(1)} ms, ${report.at(-1)}\n`);
};
Module.arguments = ["--dir", "/d", "--out", "/d", "--script", "/session.script", "--", "q"];
