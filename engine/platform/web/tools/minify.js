// Shortens the page's JavaScript for the download, with terser (Debian's node-terser,
// which scripts/setup installs; run with NODE_PATH=/usr/share/nodejs).
//
//   node minify.js --program FILE   the program's index.js, rewritten in place: every name
//                                   shortened, top-level ones too, except those the page
//                                   and its tests reach from outside the file
//   node minify.js --script         any other script, from standard input to standard
//                                   output (the page's own script, the service worker):
//                                   local names shortened, top-level ones kept
//
// Only names change and dead code goes: property names (Module.qvAudio, Module._main,
// the exports of the WebAssembly module) are left as they are. Without terser the text
// is left as it is, with one line on standard error saying so: the page works, it is
// only bigger.
"use strict";
const fs = require("fs");

// Emscripten's runtime as the page's script (shell.html) and the browser tests
// (tests/web/browser) use it from outside index.js.
const KEEP = ["Module", "FS", "HEAPF64", "UTF8ToString", "stringToUTF8", "lengthBytesUTF8"];

function readAll(stream) {
    return new Promise((resolve, reject) => {
        const parts = [];
        stream.on("data", (p) => parts.push(p));
        stream.on("end", () => resolve(Buffer.concat(parts).toString("utf8")));
        stream.on("error", reject);
    });
}

async function main() {
    const args = process.argv.slice(2);
    const program = args[0] === "--program" ? args[1] : null;
    if (!program && args[0] !== "--script") {
        process.stderr.write("usage: node minify.js --program FILE | --script < IN > OUT\n");
        return 2;
    }
    const text = program ? fs.readFileSync(program, "utf8") : await readAll(process.stdin);
    let terser = null;
    try {
        terser = require("terser");
    } catch (e) {
        process.stderr.write("minify: terser is not installed (node-terser); the JavaScript is left as it is\n");
    }
    let out = text;
    if (terser) {
        const options = program
            ? { ecma: 2017, toplevel: true, compress: { passes: 2 }, mangle: { reserved: KEEP } }
            : { ecma: 2017, compress: { passes: 2 } };
        out = (await terser.minify(text, options)).code;
    }
    if (program) {
        if (out !== text) {
            fs.writeFileSync(program + ".tmp", out);
            fs.renameSync(program + ".tmp", program);
        }
    } else {
        process.stdout.write(out);
    }
    return 0;
}

main().then((status) => { process.exitCode = status; }, (e) => {
    process.stderr.write("minify: " + (e && e.message ? e.message : e) + "\n");
    process.exitCode = 1;
});
