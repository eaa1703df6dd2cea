// Bundles the page into one HTML file: esbuild joins page/main.js, the modules
// it imports, the engine (the emscripten output, WebAssembly inside) and
// plotly.js into one script, which is written into page/index.html together
// with page/style.css. Nothing is left to load: the file works from disk.
//
//   node build.mjs --engine ENGINE.js --modules NODE_MODULES --out velkor.html
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const name of ['engine', 'modules', 'out']) {
  if (!args[name]) {
    console.error('usage: node build.mjs --engine ENGINE.js --modules NODE_MODULES --out PAGE.html');
    process.exit(2);
  }
}

const esbuild = createRequire(join(args.modules, 'noop.js'))('esbuild');

// The engine is imported by the name 'velkor-engine'.
const engine = {
  name: 'velkor-engine',
  setup(build) {
    build.onResolve({ filter: /^velkor-engine$/ }, () => ({ path: args.engine }));
  },
};

const result = await esbuild.build({
  entryPoints: [join(here, 'page', 'main.js')],
  bundle: true,
  format: 'iife',
  platform: 'browser',
  target: ['chrome110', 'firefox115'],
  nodePaths: [args.modules],
  plugins: [engine],
  minify: true,
  legalComments: 'none',
  write: false,
  logLevel: 'warning',
});
const script = result.outputFiles[0].text;
const style = readFileSync(join(here, 'page', 'style.css'), 'utf8');

// Inside <script> and <style> the HTML parser ends at "</script" or "</style"
// and changes state at "<!--"; none may occur in what is inlined.
for (const [what, text, end] of [['script', script, '</script'], ['style sheet', style, '</style']]) {
  for (const mark of [end, '<!--']) {
    if (text.toLowerCase().includes(mark)) {
      console.error(`build.mjs: the ${what} holds "${mark}", which would end it early in the page`);
      process.exit(1);
    }
  }
}

const template = readFileSync(join(here, 'page', 'index.html'), 'utf8');
const page = template
  .replace('<style></style>', () => `<style>\n${style}</style>`)
  .replace('<script></script>', () => `<script>${script}</script>`);
if (page === template) {
  console.error('build.mjs: page/index.html has no <style></style> and <script></script> to fill');
  process.exit(1);
}
mkdirSync(dirname(args.out), { recursive: true });
writeFileSync(args.out, page);
console.log(`${args.out}: ${(page.length / 1e6).toFixed(1)} MB`);
